// zentaprint: a saved printer job (the bytes zentavio's H, L and F send) as
// the pages a printer would print, in PDF or PNG.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zentaprint {

// The whole program on its arguments and streams; the exit status.
int Run(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace zentaprint
