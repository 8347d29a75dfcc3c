#pragma once
// The item window shown and driven as the operator drives it: boxes clicked
// and typed key by key through the event queue, an item called up by its
// barcode, F2; the item row and its list row read back whole.
#include "AltaFixture.h"

#include "support/MainDb.h"

#include <QApplication>
#include <QKeyEvent>

namespace alta_test {

class GrabaTalCual : public AltaArticulo {
protected:
    void SetUp() override
    {
        AltaArticulo::SetUp();
        // A list whose name has a quote: it is copied into the item's list row.
        Abre(QStringLiteral("UPDATE V_MA_PRECIOSCAB SET Nombre = 'Lista D''Oro' WHERE IdLista = '   2';"));
        frm->DesdeConsulta = true;
        frm->show();
        frm->activateWindow();
        QApplication::processEvents();
    }
    static void Postea(QWidget *w, int key, const QString &texto = QString())
    {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, texto));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, texto));
        QApplication::processEvents();
    }
    // The operator clicks into the box (the box left is checked) and types
    // over its text, key by key.
    void Escribe(const char *campo, const QString &texto)
    {
        QLineEdit *caja = frm->Campo(QString::fromLatin1(campo));
        Clic(campo);
        caja->selectAll();
        if (texto.isEmpty())
            Postea(caja, Qt::Key_Backspace);
        for (QChar c : texto)
            Postea(caja, c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), QString(c));
        ASSERT_EQ(caja->text(), texto) << campo;
    }
    void Clic(const char *campo)
    {
        frm->Campo(QString::fromLatin1(campo))->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    void Enter(const char *campo) { Postea(frm->Campo(QString::fromLatin1(campo)), Qt::Key_Return); }
    void F2() { Postea(QApplication::focusWidget() ? QApplication::focusWidget() : frm.get(), Qt::Key_F2); }
    // F2, and the save reported done.
    void Guarda()
    {
        F2();
        ASSERT_FALSE(frm->HuboError()) << ops->prompts().join(" | ").toStdString();
        ASSERT_TRUE(frm->LblProceso->text().startsWith("Se ha grabado correctamente el articulo"))
            << frm->LblProceso->text().toStdString();
    }
    // Loads an item as the operator does: its barcode confirmed with Enter.
    void Carga(const QString &barra)
    {
        Escribe("Codigo", barra);
        Enter("Codigo");
        ASSERT_EQ(frm->LblProceso->text(), "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS") << barra.toStdString();
    }
    // A whole row as text, its columns joined by "|" (Null as "<null>").
    QString Fila(const QString &columnas, const QString &desde)
    {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + desde, rs);
        QStringList r;
        if (rs.State() == ado::adStateOpen && !rs.EOF_())
            for (int i = 0; i < rs.Fields().Count(); ++i)
                r << (rs.Value(i).isNull() ? QStringLiteral("<null>") : rs.Value(i).toString());
        gBaseDatos().CierraRecordset(rs);
        return r.join(QLatin1Char('|'));
    }
    QString Articulo(const QString &codigo)
    {
        return Fila(QStringLiteral("*"), QStringLiteral("V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D(codigo)));
    }
    QString FilaLista(const QString &codigo)
    {
        return Fila(QStringLiteral("*"),
                    QStringLiteral("V_MA_PRECIOS WHERE IdArticulo = '%1' AND IdLista = '   2'").arg(D(codigo)));
    }
};

} // namespace alta_test
