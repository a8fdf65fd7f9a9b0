#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: fonttool-convert [OPTION]... FILE...\n");
  return 0;
}
