/* Preloaded into the sanitizer runs only: libraries are never unloaded, so what the GL driver
   (loaded and unloaded by its loader) leaves behind is reported under the driver's own name
   instead of an unknown address or whatever was mapped there afterwards. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
