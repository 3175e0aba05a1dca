#include "Assets/ballScript.h"

// The glide, the move sound and the burst land with the balls feature.
void ballScript::fixedUpdate() {}
void ballScript::ballMoveSoundPlay() {}
void ballScript::ballFinal() {}
void ballScript::explodeFunc() {}
