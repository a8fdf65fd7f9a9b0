#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: fonttool [DIRECTORY...]\n");
  return 0;
}
