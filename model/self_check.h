// A known-answer check of the core as this build compiled it: values that a compiler flag
// which changes floating-point results (contraction into fused multiply-adds, fast-math,
// reassociation, x87's 80-bit steps, subnormals flushed to zero) is known to move by a bit. The
// front ends run it once when they load, the core's tests too, so that a build that would answer
// differently refuses to answer at all.
#pragma once

#include <string>

namespace kvo {

// Empty when every known answer holds; else a sentence on the first that does not, with the
// compiler flags that are the likely cause. Computed once per process.
// Example: `if (!kvo::SelfCheck().empty()) throw std::runtime_error(kvo::SelfCheck());`
const std::string& SelfCheck();

}  // namespace kvo
