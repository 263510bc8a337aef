// Compiles and links where the C++ library has std::to_chars for floating point in the fixed
// notation, shortest, as the core writes it. libc++ does not define __cpp_lib_to_chars even
// where it has them, and Apple's marks them unavailable below macOS 13.3: only a build tells.
#include <charconv>

int main() {
  char buffer[64];
  const double value = 0.1;
  const float single = 0.1f;
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  end = std::to_chars(end, buffer + sizeof buffer, single, std::chars_format::fixed).ptr;
  return end == buffer ? 1 : 0;
}
