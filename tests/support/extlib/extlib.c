/* A small shared library for the external-function tests: functions of every call shape
 * the runner supports and a callback registration that posts asynchronous events. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static int g_calls = 0;
static char g_text[256];

EXPORT double ext_add(double a, double b) {
    ++g_calls;
    return a + b;
}

/* Weighted so that a swapped argument changes the result. */
EXPORT double ext_sum5(double a, double b, double c, double d, double e) {
    ++g_calls;
    return a + 2 * b + 3 * c + 4 * d + 5 * e;
}

EXPORT double ext_sum16(double a1, double a2, double a3, double a4, double a5, double a6,
                        double a7, double a8, double a9, double a10, double a11, double a12,
                        double a13, double a14, double a15, double a16) {
    const double v[16] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16};
    double sum = 0;
    for (int i = 0; i < 16; ++i) sum += (i + 1) * v[i];
    ++g_calls;
    return sum;
}

EXPORT const char* ext_join(const char* a, double n, const char* b) {
    ++g_calls;
    snprintf(g_text, sizeof(g_text), "%s|%g|%s", a != NULL ? a : "(null)", n,
             b != NULL ? b : "(null)");
    return g_text;
}

EXPORT const char* ext_cat4(const char* a, const char* b, const char* c, const char* d) {
    ++g_calls;
    snprintf(g_text, sizeof(g_text), "%s%s%s%s", a, b, c, d);
    return g_text;
}

EXPORT double ext_length(const char* s) {
    ++g_calls;
    return s != NULL ? (double)strlen(s) : -1;
}

EXPORT const char* ext_null(void) {
    ++g_calls;
    return NULL;
}

EXPORT double ext_calls(void) {
    return g_calls;
}

/* The runner's callbacks: post an event, make a filled map, add a real, add a text. */
typedef struct {
    const char* key;
    double real;
    const char* text;
} MapItem;
typedef void (*PostFn)(int32_t map, int32_t kind);
typedef int32_t (*CreateFn)(int32_t count, const MapItem* items);
typedef _Bool (*AddRealFn)(int32_t map, const char* key, double value);
typedef _Bool (*AddStringFn)(int32_t map, const char* key, const char* value);

static PostFn g_post;
static CreateFn g_create;
static AddRealFn g_addReal;
static AddStringFn g_addString;
static int g_registrations = 0;

EXPORT void RegisterCallbacks(void* post, void* create, void* addReal, void* addString) {
    g_post = (PostFn)post;
    g_create = (CreateFn)create;
    g_addReal = (AddRealFn)addReal;
    g_addString = (AddStringFn)addString;
    ++g_registrations;
}

EXPORT double ext_registrations(void) {
    return g_registrations;
}

/* Posts a map {"source": "extlib", "value": value, "note": "posted"} as event `kind`. */
EXPORT double ext_post(double kind, double value) {
    if (g_post == NULL) return -1;
    MapItem items[] = {{"source", 0, "extlib"}, {"value", value, NULL}};
    int32_t map = g_create(2, items);
    g_addString(map, "note", "posted");
    g_addReal(map, "twice", value * 2);
    g_post(map, (int32_t)kind);
    return map;
}

/* Start and end hooks for extension packages: each counts its runs. */
static int g_starts = 0;
static int g_ends = 0;

EXPORT double ext_start(void) {
    ++g_starts;
    return 0;
}

EXPORT double ext_end(void) {
    ++g_ends;
    return 0;
}

EXPORT double ext_starts(void) {
    return g_starts;
}

EXPORT double ext_ends(void) {
    return g_ends;
}
