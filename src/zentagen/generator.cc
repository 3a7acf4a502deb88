// Placeholder until the generator lands.
namespace zentagen {}
