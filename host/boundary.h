/* Conventions shared by every declaration that crosses the host boundary:
   the calling convention and compile-time layout checks. */
#ifndef DORNA_HOST_BOUNDARY_H
#define DORNA_HOST_BOUNDARY_H

#include <stddef.h>
#include <stdint.h>

/* Every function that crosses the boundary is called the way the platform
   calls its system callbacks: stdcall on 32-bit x86, the default elsewhere
   (x86-64 has a single convention and warns on the attribute). */
#if defined(__i386__) || defined(_M_IX86)
#  if defined(_MSC_VER)
#    define DORNA_CALL __stdcall
#  else
#    define DORNA_CALL __attribute__((stdcall))
#  endif
#else
#  define DORNA_CALL
#endif

/* The binary layouts are fixed for 32-bit hosts; on 64-bit builds the same
   declarations hold pointer-sized fields and no offset is checked. */
#if UINTPTR_MAX == 0xFFFFFFFFu
#  define DORNA_ABI32 1
#else
#  define DORNA_ABI32 0
#endif

/* Compile-time assertion that works in C99, C11 and C++; the C99 form names
   its typedef after the type and the line, so the field may be a path. */
#define DORNA_CAT_(a, b) a##b
#define DORNA_CAT(a, b) DORNA_CAT_(a, b)
#if defined(__cplusplus)
#  define DORNA_STATIC_ASSERT(type, cond) static_assert(cond, #type " layout")
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#  define DORNA_STATIC_ASSERT(type, cond) _Static_assert(cond, #type " layout")
#else
#  define DORNA_STATIC_ASSERT(type, cond)                                   \
     typedef char DORNA_CAT(DORNA_CAT(dorna_layout_check_##type##_, __LINE__), \
                            _)[(cond) ? 1 : -1]
#endif

#if DORNA_ABI32
#  define DORNA_ASSERT_OFFSET(type, field, offset) \
     DORNA_STATIC_ASSERT(type, offsetof(type, field) == (offset))
#  define DORNA_ASSERT_SIZE(type, size) \
     DORNA_STATIC_ASSERT(type, sizeof(type) == (size))
#else
#  define DORNA_ASSERT_OFFSET(type, field, offset) DORNA_STATIC_ASSERT(type, 1)
#  define DORNA_ASSERT_SIZE(type, size) DORNA_STATIC_ASSERT(type, 1)
#endif

#endif
