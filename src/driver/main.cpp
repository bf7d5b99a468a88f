// vornachk: checks the set-up of the VORNA gateway in a DAXL directory.
#include <string>

#include "driver/run_driver.h"

int main(int argc, char** argv) {
  // The command tail is the arguments joined with one blank each; only a
  // "?" in it matters.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  vorna::runChecker(tail);
}
