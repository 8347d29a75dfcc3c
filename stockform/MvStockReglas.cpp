#include "stockform/MvStockReglas.h"

namespace MvStockReglas {

void ReduceProporcional(float &A, float &B, float R)
{
    const float P = A > 0 ? B * 100.0f / A : 0.0f;
    A = A - R;
    B = A * P / 100.0f;
}

void AjustaTamano(float W, float H, float MW, float MH, float &FW, float &FH)
{
    // Each pass brings one side to its maximum; positive sizes settle in two
    // passes, the bound only guards against sizes that never settle (NaN).
    for (int pasada = 0; pasada < 8; ++pasada) {
        if (W <= MW && H <= MH) {
            FW = W;
            FH = H;
            return;
        }
        const bool reduceAncho = (W > MW && H <= MH) || (W > MW && H > MH && W >= H);
        if (reduceAncho)
            ReduceProporcional(W, H, W - MW);
        else
            ReduceProporcional(H, W, H - MH);
    }
    FW = W;
    FH = H;
}

qint32 ColorNivelStock(double minimo, double stock, qint32 Nivel1, qint32 Nivel2, qint32 Nivel3, qint32 Nivel4)
{
    qint32 color;
    if (minimo == 0 && stock > 0)
        color = Nivel1;
    else if (minimo > 0 && stock > minimo)
        color = Nivel2;
    else if (minimo > 0 && stock < minimo)
        color = Nivel3;
    else
        color = Nivel4;
    return color == 0 ? 0xFFFFFF : color;
}

} // namespace MvStockReglas
