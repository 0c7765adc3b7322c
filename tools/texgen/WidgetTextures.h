// The widget textures of data/overlay/: button frames and gauges that the
// interfaces' graphics files cut into frames.
#pragma once

// Writes every widget texture into the folder; false when one could not be
// written (told on standard error).
bool WriteWidgetTextures(const char* folder);
