/* Default options of the sanitizers in our sanitizer builds; environment variables still win. */

const char *__asan_default_options(void);
const char *__lsan_default_options(void);
const char *__ubsan_default_options(void);

/* intercept_tls_get_addr=0: up to GCC 13 the runtime's __tls_get_addr interceptor can take a
   heap block that happens to lie at a certain page offset for an old glibc's TLS header, and
   the leak check at exit then crashes in its tracer ("Tracer caught signal 11") after a test
   has passed. Whether it happens depends only on where the allocator puts that block. */
/* suppressions: Hunspell's own over-read on a few Dutch words (see the file). */
const char *__asan_default_options(void)
{
    return "detect_leaks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
           ":suppressions=" LECTAVO_ASAN_SUPPRESSIONS;
}

const char *__lsan_default_options(void)
{
    return "suppressions=" LECTAVO_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char *__ubsan_default_options(void)
{
    return "print_stacktrace=1:halt_on_error=1";
}
