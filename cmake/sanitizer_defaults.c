/* Default options of the sanitizers in our sanitizer builds; environment variables still win. */

const char *__asan_default_options(void);
const char *__lsan_default_options(void);
const char *__ubsan_default_options(void);

const char *__asan_default_options(void)
{
    return "detect_leaks=1:detect_stack_use_after_return=1";
}

const char *__lsan_default_options(void)
{
    return "suppressions=" LECTAVO_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char *__ubsan_default_options(void)
{
    return "print_stacktrace=1:halt_on_error=1";
}
