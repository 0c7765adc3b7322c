// The views' link from a widget to the object its handlers act on. A
// widget's own user value is a 32-bit number, too small for a pointer, so
// the panels and states file their widgets here and their handlers look the
// object up from the widget they receive.
#pragma once
#include <string>

class koWidget;
class koWidgetButton;

// A widget of the current interface by name among all its widgets; null
// when the interface lacks it (or there is none).
koWidget* bvwFindWidget(const char* name);
inline koWidget* bvwFindWidget(const std::string& name) { return bvwFindWidget(name.c_str()); }
// Shows and enables the widget, or hides and disables it; a null widget is
// ignored.
void bvwShowWidget(koWidget* widget, bool on);
// The widget as a button; null when it is null or of another kind.
koWidgetButton* bvwAsButton(koWidget* widget);

// Binds the widget to the object (a later binding of the same widget
// replaces it). A null widget binds nothing.
void bvwBindWidget(const koWidget* widget, void* object);
// The object bound to the widget; null when none.
void* bvwBoundObject(const koWidget* widget);
// Removes the widget's binding.
void bvwUnbindWidget(const koWidget* widget);
// Removes every binding to the object (its owner goes away).
void bvwUnbindObject(const void* object);
