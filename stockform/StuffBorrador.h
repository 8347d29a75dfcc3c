#pragma once
// The link from the item lookup window, opened as the stock movement
// window's draft basket, back to that window.

namespace stockform {

// Makes F2 in the basket type its selection into the stock movement window
// that opened it.
void InstalaBorrador();

} // namespace stockform
