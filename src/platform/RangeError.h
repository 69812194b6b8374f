#pragma once
#include <stdexcept>

namespace mirvanta {

// An index or offset outside its table: "Range check error".
class ERangeError : public std::range_error {
 public:
  ERangeError() : std::range_error("Range check error") {}
};

}  // namespace mirvanta
