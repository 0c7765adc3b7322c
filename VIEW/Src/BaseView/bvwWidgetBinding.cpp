/*
 * Finds widgets by name and keeps one shared list that pairs widgets with the objects their
 * handlers act on. Binding, lookup and removal all search that list by address. The pairs own
 * nothing, so a binding has to be removed before its widget or object is destroyed, or a later
 * lookup hands out a stale pointer.
 */
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

using Binding = std::pair<const koWidget*, void*>;

std::vector<Binding>& Bindings()
{
    // Built on the first call, so it is ready however early a binding is made.
    static std::vector<Binding> s_Bindings;
    return s_Bindings;
}

} // namespace

koWidget* bvwFindWidget(const char* name)
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    return manager && name ? manager->FindWidget(name) : nullptr;
}

void bvwShowWidget(koWidget* widget, bool on)
{
    if (widget)
        widget->ShowAndEnable(on);
}

koWidgetButton* bvwAsButton(koWidget* widget)
{
    // static_cast checks nothing itself, so the kind is compared first.
    return widget && widget->GetKind() == koKIND_BUTTON ? static_cast<koWidgetButton*>(widget) : nullptr;
}

void bvwBindWidget(const koWidget* widget, void* object)
{
    if (!widget)
        return;
    for (Binding& binding : Bindings())
        if (binding.first == widget) {
            // Overwriting in place keeps one pair per widget, which lets bvwBoundObject stop at
            // the first match.
            binding.second = object;
            return;
        }
    Bindings().emplace_back(widget, object);
}

void* bvwBoundObject(const koWidget* widget)
{
    if (!widget)
        return nullptr;
    for (const Binding& binding : Bindings())
        if (binding.first == widget)
            return binding.second;
    return nullptr;
}

void bvwUnbindWidget(const koWidget* widget)
{
    std::vector<Binding>& all = Bindings();
    all.erase(std::remove_if(all.begin(), all.end(), [widget](const Binding& b) { return b.first == widget; }),
              all.end());
}

void bvwUnbindObject(const void* object)
{
    std::vector<Binding>& all = Bindings();
    // One object may be bound to several widgets, so the whole list is swept.
    all.erase(std::remove_if(all.begin(), all.end(), [object](const Binding& b) { return b.second == object; }),
              all.end());
}
