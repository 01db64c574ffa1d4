// The one place where a program's fatal condition becomes its message and
// exit status.
#include "quask/errors.hpp"

#include <cstdio>
#include <exception>
#include <iostream>

namespace quask {

int run_program(const std::function<int()>& body) {
  try {
    return body();
  } catch (const Fatal& e) {
    std::cout.flush();
    std::ostream& os = e.to_stderr ? std::cerr : std::cout;
    os << e.what() << '\n';
    os.flush();
    std::fflush(nullptr);
    return e.status;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << " Error: " << e.what() << '\n';
    std::cerr.flush();
    std::fflush(nullptr);
    return 2;
  } catch (...) {
    std::cout.flush();
    std::cerr << " Error: unexpected failure\n";
    std::cerr.flush();
    return 2;
  }
}

}  // namespace quask
