// Our own versions of some of the browser functions the game imports, in place of Emscripten's
// (the link's --js-library; same names, so they are the ones linked). Emscripten's serve every
// use of GL; these serve the renderer's (platform/render): WebGL2 only, textures of bytes,
// single uniforms, status queries. Each is a few lines instead of a page of glue.
mergeInto(LibraryManager.library, {
  // The program's uniform locations, by the numbers glGetUniformLocation hands out (-1: none).
  $colorboxUniforms: [],

  glGetUniformLocation__deps: ['$GL', '$colorboxUniforms'],
  glGetUniformLocation: function (program, name) {
    var location = GLctx.getUniformLocation(GL.programs[program], UTF8ToString(name));
    if (!location) return -1;
    colorboxUniforms.push(location);
    return colorboxUniforms.length - 1;
  },
  glUniform1i__deps: ['$colorboxUniforms'],
  glUniform1i: function (location, value) {
    GLctx.uniform1i(colorboxUniforms[location], value);
  },
  glUniform3fv__deps: ['$colorboxUniforms'],
  glUniform3fv: function (location, count, value) {
    GLctx.uniform3fv(colorboxUniforms[location], HEAPF32, value >> 2, count * 3);
  },
  glUniformMatrix4fv__deps: ['$colorboxUniforms'],
  glUniformMatrix4fv: function (location, count, transpose, value) {
    GLctx.uniformMatrix4fv(colorboxUniforms[location], !!transpose, HEAPF32, value >> 2, count * 16);
  },

  // The info log's length counts its terminating zero, as in GL.
  $colorboxObjectParameter: function (object, name, out, log, parameter) {
    HEAP32[out >> 2] = name == 0x8B84 /* GL_INFO_LOG_LENGTH */
      ? (log.call(GLctx, object) || '').length + 1
      : parameter.call(GLctx, object, name);
  },
  glGetShaderiv__deps: ['$GL', '$colorboxObjectParameter'],
  glGetShaderiv: function (shader, name, out) {
    colorboxObjectParameter(GL.shaders[shader], name, out, GLctx.getShaderInfoLog, GLctx.getShaderParameter);
  },
  glGetProgramiv__deps: ['$GL', '$colorboxObjectParameter'],
  glGetProgramiv: function (program, name, out) {
    colorboxObjectParameter(GL.programs[program], name, out, GLctx.getProgramInfoLog, GLctx.getProgramParameter);
  },

  // Pixels of bytes (GL_UNSIGNED_BYTE), read straight from the game's memory.
  glTexImage2D: function (target, level, internalFormat, width, height, border, format, type, pixels) {
    if (pixels) GLctx.texImage2D(target, level, internalFormat, width, height, border, format, type, HEAPU8, pixels);
    else GLctx.texImage2D(target, level, internalFormat, width, height, border, format, type, null);
  },
  glTexSubImage2D: function (target, level, x, y, width, height, format, type, pixels) {
    GLctx.texSubImage2D(target, level, x, y, width, height, format, type, HEAPU8, pixels);
  },

  // Every browser with WebGL2 has crypto.getRandomValues (getentropy asks for 256 bytes at most).
  getentropy: function (buffer, size) {
    crypto.getRandomValues(HEAPU8.subarray(buffer, buffer + size));
    return 0;
  },
});
