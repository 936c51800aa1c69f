/* What the C tests of the library share: a check that counts its failures
   and says where it failed, so that one run reports every broken case. */
#ifndef DORNA_RENDER_C_EXPECT_H
#define DORNA_RENDER_C_EXPECT_H

#include <stdio.h>

static int failures = 0;

#define EXPECT(condition)                                                         \
    do {                                                                          \
        if (!(condition)) {                                                       \
            fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                           \
        }                                                                         \
    } while (0)

#endif
