// The stb implementations for the web build. Debian's libstb is compiled for the host and cannot
// be linked into WebAssembly, so the web build compiles them here from Debian's headers.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
