#pragma once
#include <stdexcept>

namespace mirvanta {

// An index or offset outside its table: "Range check error".
class ERangeError : public std::runtime_error {
 public:
  ERangeError() : std::runtime_error("Range check error") {}
};

}  // namespace mirvanta
