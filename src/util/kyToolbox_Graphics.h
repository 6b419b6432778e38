#pragma once

#include <QString>

namespace quobra::kyToolbox {

// The drawn width of text in the given font, in pixels with the fraction dropped.
// A font name of "System" (or none) means the application's default font; a size of 0
// or less keeps that font's size. Needs a QGuiApplication.
int Graph_GetTextSizeinPixels(const QString& text, const QString& fontName, int fontSize, bool bold);

} // namespace quobra::kyToolbox
