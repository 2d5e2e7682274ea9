// The canvas's pixels per CSS pixel (linked with --js-library, in place of Emscripten's own, which
// gives the device's ratio: 1170 x 2532 pixels to fill on a 390 x 844 phone). SDL asks it when the
// window opens and at each resize, and sizes the canvas by it.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var device = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1;
    // Without WebGL, SDL's software renderer fills a surface of the window's CSS size: one pixel
    // each, or it would cover only the canvas's top-left corner.
    if (Module.tavruneSoftwareCanvas) return 1;
    // The game's field is 720 x 1280 canvas units, letterboxed at 9:16: drawn at that many pixels it
    // is as sharp as its art is painted. More pixels cost the page fill time for edges no eye tells
    // apart on a phone, and never more than 2 per CSS pixel.
    var FieldHeight = 1280;
    var canvas = Module.canvas;
    var box = canvas && canvas.getBoundingClientRect ? canvas.getBoundingClientRect() : null;
    var w = box && box.width > 0 ? box.width : innerWidth;
    var h = box && box.height > 0 ? box.height : innerHeight;
    var fieldCss = Math.min(h, w * 16 / 9);
    var wanted = fieldCss > 0 ? FieldHeight / fieldCss : device;
    return Math.min(device, 2, Math.max(1, wanted));
  },
});
