// Runs the program's own code on fuzz input, one run after another in this
// process: the ways a run ends (EndProgram, a run-time error, an arithmetic
// fault) come back here as the run's exit status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzzharness {

// Once per process, at the first input (after the fuzzer's own signal
// handlers are in place): console output to /dev/null, the end traps, SIGFPE.
void Prepare();

// Writes the input into this process's data file and gives its path.
const std::string& WriteInput(const std::uint8_t* data, std::size_t size);

// Runs `body` as one whole run and gives its exit status: 0 when it returns
// (the exit hooks still run), the status of EndProgram, 2 for a run-time
// error or an arithmetic fault.
int RunContained(const std::function<void()>& body);

// The text of the last run-time error (empty when the last run had none).
const std::string& LastRunTimeError();

}  // namespace fuzzharness
