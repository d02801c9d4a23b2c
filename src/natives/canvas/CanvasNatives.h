#pragma once

#include "core/NativeFunction.h"

// The natives of Engine.Canvas and the players' clipboard natives, by the file that holds them; the level
// native table lists them.
namespace hv::natives {

// CanvasTextNatives.cpp: 464 and 470 measure text, 465 draws it wrapped, 469 on one clipped line.
void nativeWrappedTextExtent(UObject* self, Frame& frame, void* result);
void nativeDrawWrappedText(UObject* self, Frame& frame, void* result);
void nativeDrawClippedText(UObject* self, Frame& frame, void* result);
void nativeTextExtent(UObject* self, Frame& frame, void* result);

// CanvasTileNatives.cpp: 466 draws a tile at the cursor, 468 clipped to the canvas's clip size.
void nativeDrawTile(UObject* self, Frame& frame, void* result);
void nativeDrawClippedTile(UObject* self, Frame& frame, void* result);

// CanvasHostNatives.cpp: what the host draws (467 and 471 an actor, 480 a view) and the clipboard.
void nativeDrawActor(UObject* self, Frame& frame, void* result);
void nativeDrawActorVariant(UObject* self, Frame& frame, void* result);
void nativeDrawView(UObject* self, Frame& frame, void* result);
void nativeCopyToClipboard(UObject* self, Frame& frame, void* result);
void nativePasteFromClipboard(UObject* self, Frame& frame, void* result);

} // namespace hv::natives
