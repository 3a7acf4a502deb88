// Placeholder until the hardcopy lands.
namespace hardcpts {}
