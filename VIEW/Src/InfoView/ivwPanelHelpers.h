// Small routines the information panels and the park states share: a
// visitor profile's icon and hint on a widget, the empty-profile icon, the
// six-step rating graphic, and the drawing of a portrait texture over a
// widget.
#pragma once
#include <cstdint>

#include "core/krString.h"

class kgRenderTextureID;
class koWidget;
class krString;
class pwdWorldManager;
class spVisitorProfileTable;

// The widget shows the icon of the index-th profile of the table (its
// visitor design record's icon graphic) and, unless the record's name key
// is empty, its localised name as the hint. A profile without a design
// record leaves the widget as it is.
void ivwSetVisitorTypeIcon(koWidget* widget, std::int32_t index, const spVisitorProfileTable* profiles,
                           pwdWorldManager* world);
// The widget shows the graphic and has no hint.
void ivwClearVisitorTypeIcon(koWidget* widget, const krString& graphic);
// The graphic of a rating from 80 up ("FOOD_REALY_GOODSTATE_ACTIF") down to
// 0 and below ("FOOD_REALY_BADSTATE_ACTIF"), in steps of 20.
const char* ivwRatingGraphicName(std::int32_t value);
void ivwSetRatingGraphic(std::int32_t value, koWidget* widget);

// The text with each backslash-n turned into a blank and a carriage return
// (how the texts of briefings and descriptions mark their line breaks).
krStringW ivwExpandLineBreaks(const krStringW& text);

// Draws the texture bound to the widget (ivwSetPortraitTexture) over the
// widget's rectangle: an OnDraw handler.
void ivwDrawPortrait(koWidget* widget);
// Binds the texture the widget's portrait handler draws (null unbinds).
void ivwSetPortraitTexture(const koWidget* widget, const kgRenderTextureID* texture);
