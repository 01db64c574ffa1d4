#include "banner.hpp"

namespace quask::driver {

void print_quask_info(std::ostream& out) {
  // Five lines of letters, indented by two blanks; the first four are 45
  // characters wide, the fifth carries the version after the letters.
  out << "   _____   _     _    ___     _____   _    _ \n"
         "  |  _  | | |   | |  / _ \\   /  ___| | |  / /\n"
         "  | | | | | |   | | / /_\\ \\  \\ `--.  | |_/ / \n"
         "  | |_| | | |___| | |  _  |   `--. \\ |  _ <  \n"
         "   \\___\\_\\ \\_____/  |_| |_|  |_____/ |_| \\_\\       Version 1.0.2\n"
         "\n"
         "\n";
}

}  // namespace quask::driver
