// Which text of the language table each control of the main window shows.
//
// ApplyLanguage in the GUI walks MainWindowTexts() and sets every entry's text
// (ControlTextValue) on the named control; controls are named as in the main
// window (actions by their action name: the caption then reaches every menu
// item and tool button bound to the action). After the combo-box items got
// their texts, every combo box of ComboBoxesResetByLanguage() selects item 0.
// Immutable data; safe from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "i18n/language_table.h"

namespace orvalin {

enum class TextSlot {
  kCaption,        // caption of a menu, menu item, action, tab, label, box or button
  kItem,           // item `index` of a combo box
  kColumnHeader,   // header of column `index` of a list
  kPresetsButton,  // the "Presets" button of an edit box
  kUnitSuffix,     // unit shown after the number of a spin box: a blank, then the text
};

struct ControlText {
  std::string_view control;
  TextSlot slot;
  int index;  // item or column number; 0 for other slots
  TextId text_id;
};

// Every (control, slot, text id) set when the language changes, in the order
// they are applied. Column headers that copy another list's header are listed
// with the copied header's text id.
std::span<const ControlText> MainWindowTexts();

// The text `entry` shows with the texts of `table`.
std::string ControlTextValue(const LanguageTable& table, const ControlText& entry);

// Combo boxes that select their first item after a language change.
std::span<const std::string_view> ComboBoxesResetByLanguage();

}  // namespace orvalin
