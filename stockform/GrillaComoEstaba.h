#pragma once
#include "vb/VbControls.h"

#include <memory>

// The grid as the save found it. The save names and splits lines, blanks
// the rows' supplier accounts and puts an inventory count's differences in
// place of what was counted before the posting can refuse; every way out
// short of a commit puts back every cell, so the next save starts from what
// the person sees and not from what this one left half done.
class GrillaComoEstaba {
public:
    explicit GrillaComoEstaba(vb::MSFlexGrid &g) : g_(g), textos_(g.GuardaTextos()), fila_(g.Row()), col_(g.Col()) {}
    void Restituye()
    {
        g_.PoneTextos(*textos_);
        if (fila_ >= 0 && fila_ < g_.Rows() && col_ >= 0 && col_ < g_.Cols() && (g_.Row() != fila_ || g_.Col() != col_))
            g_.SetRowCol(fila_, col_);
    }

private:
    vb::MSFlexGrid &g_;
    // Kept as the grid keeps its texts: a voucher of 100,000 lines costs a
    // row's bookkeeping a line, not a text a cell.
    std::shared_ptr<const vb::MSFlexGrid::Textos> textos_;
    const int fila_, col_;
};
