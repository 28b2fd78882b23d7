// stb_image's decoders, built apart from the rest of the stand-in. On the numbers of a broken
// picture its code overflows integers, shifts negative values and copies zero bytes from a null
// pointer; such a picture decodes to wrong pixels or fails, never to wrong memory. This file is
// built with wrapping signed arithmetic and without the sanitizer's checks of those three kinds;
// every other check, of memory and of array bounds, stays on as everywhere else.
#define STBI_NO_STDIO
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_HDR
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
