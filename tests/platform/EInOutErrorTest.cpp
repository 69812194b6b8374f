// Error codes and their texts, and how a system error becomes a code.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/EInOutError.h"

namespace mirvanta {
namespace {

TEST(EInOutError, TextByCode) {
  const struct {
    int Code;
    const char* Text;
  } cases[] = {
      {2, "File not found"},     {3, "Invalid filename"},         {4, "Too many open files"},
      {5, "File access denied"}, {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {7, "I/O error 7"},          {32, "I/O error 32"},
  };
  for (const auto& c : cases) {
    const EInOutError e(c.Code);
    EXPECT_EQ(e.ErrorCode, c.Code);
    EXPECT_STREQ(e.what(), c.Text);
    EXPECT_EQ(InOutErrorText(c.Code), c.Text);
  }
}

TEST(EInOutError, SystemErrorsMapToCodes) {
  const struct {
    int Errno, Code;
  } cases[] = {{ENOENT, 2}, {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5},
               {EPERM, 5},  {EROFS, 5},        {ENOSPC, 101}, {EIO, EIO}, {EBADF, EBADF}};
  for (const auto& c : cases) {
    EXPECT_EQ(ErrnoToInOutCode(c.Errno), c.Code) << "errno " << c.Errno;
    try {
      RaiseLastOSError(c.Errno);
      ADD_FAILURE() << "nothing raised for errno " << c.Errno;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, c.Code);
    }
  }
}

// A system error without a text of its own reads "I/O error" with its number, also
// where that number is one of the codes with a text: a failing disk (EIO, 5 on Linux)
// is not "File access denied".
TEST(EInOutError, SystemErrorNumbersThatAreCodesKeepTheGenericText) {
  for (int errnum : {EIO, ESRCH, ENETDOWN, ENETUNREACH, EISCONN}) {
    try {
      RaiseLastOSError(errnum);
      ADD_FAILURE() << "nothing raised for errno " << errnum;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, errnum);
      EXPECT_EQ(std::string(e.what()), "I/O error " + std::to_string(errnum));
    }
  }
}

}  // namespace
}  // namespace mirvanta
