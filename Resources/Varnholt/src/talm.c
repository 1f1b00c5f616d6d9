/*
 * libtalm and libtalm2: the two in-house libraries the print path loads.
 * They say which library and version they are; the filters of this build
 * need nothing more of them.
 */
#ifndef TALM_NAME
#define TALM_NAME "libtalm"
#endif

const char *talm_name(void)
{
    return TALM_NAME;
}

const char *talm_version(void)
{
    return "6.0.0";
}
