// What became of the calls made on one open file or directory: the error
// that a caller asks for once a step of several calls is over.
#pragma once

#include "platform/os/process.h"

namespace vorna::os {

class CallError {
 public:
  // The first error that DOS has no answer for wins over any other, so that
  // a missing entry asked about later does not hide an I/O error.
  void note(int error) {
    if (error == 0) return;  // failed only as DOS would
    if (error_ == 0 || answersDosQuestion(error_)) error_ = error;
  }
  // The error noted since the last take (errno, or GetLastError on
  // Windows), or 0; and none is noted any more.
  int take() {
    int error = error_;
    error_ = 0;
    return error;
  }

 private:
  int error_ = 0;
};

}  // namespace vorna::os
