// A signed overflow the compiler cannot see coming. Built with the fuzz preset's flags, it must
// abort; should it print and exit 0, undefined behaviour found while fuzzing would go unreported.
#include <climits>
#include <cstdio>

int main(int argc, char**) {
    volatile int big = INT_MAX;
    int sum = big + argc;
    std::printf("ubsan canary survived: %d\n", sum);
    return 0;
}
