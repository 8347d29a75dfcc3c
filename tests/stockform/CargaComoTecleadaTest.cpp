// Lines that loaders write (an origin voucher's, a model's, a draft's) saved
// as loaded and stored in the article's own unit, as the same lines typed by
// hand store them; every balance against a figure written by hand.
#include "CargaComoTecleadaFixture.h"

namespace {

// An origin's lines in the article's unit and in another (boxes, kilos),
// loaded, saved as loaded, and typed by hand as the loader wrote them.
TEST_F(CargaComoTecleadaTest, AnOriginsLinesLeaveInTheArticlesUnitAsTheSameLinesTyped)
{
    struct Caso {
        const char *tc, *origen, *id;
        QStringList grilla;   // code|unit|quantity|base figure of each loaded line
        QStringList filas;    // the stored rows
        std::map<QString, double> saldos;
    };
    const Caso casos[] = {
        {"VS", "OT", "000100000078X",
         {L("TORN|UN|200|200"), L("TUERCA|UN|3|3"), L("CABLE|MT|8|8")},
         {L("TORN|UN|-200|-200|UN"), L("TUERCA|UN|-3|-3|UN"), L("CABLE|MT|-8|-8|MT")},
         {{L("TORN"), 800}, {L("TUERCA"), 47}, {L("CABLE"), 92}}},
        // A product ordered in boxes: ten motors' inputs, the cable's kilos in metres.
        {"VS", "OP", "000100000077X",
         {L("TORN|UN|20|20"), L("CABLE|MT|30|30")},
         {L("TORN|UN|-20|-20|UN"), L("CABLE|MT|-30|-30|MT")},
         {{L("TORN"), 980}, {L("CABLE"), 70}, {L("MOTOR"), 0}}},
        {"IR", "RM", "000100000010R",
         {L("TORN|UN|300|300"), L("CABLE|MT|2,5|2,5"), L("TUERCA|UN|7|7")},
         {L("TORN|UN|300|300|UN"), L("CABLE|MT|2.5|2.5|MT"), L("TUERCA|UN|7|7|UN")},
         {{L("TORN"), 1300}, {L("TUERCA"), 57}, {L("CABLE"), 102.5}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.origen);
        const QString tc = L(c.tc), id = L(c.id);
        Existencias();
        Nuevo(tc, "00000002");
        Texto("TC_Origen", L(c.origen));
        Texto("SUCURSAL_O", id.left(4));
        Texto("NUMERO_O", id.mid(4, 8));
        Texto("LETRA_O", id.mid(12));
        ops->answerMsg(ui::vbOK);
        f->CmdCargarOrigen_Click();
        ASSERT_EQ(Mensajes(), L("Proceso Completado!"));
        QStringList grilla;
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            if (!f->MSFlexGrid2->TextMatrix(r, 0).isEmpty())
                grilla << QStringList{f->MSFlexGrid2->TextMatrix(r, 0), f->MSFlexGrid2->TextMatrix(r, 5),
                                      f->MSFlexGrid2->TextMatrix(r, 8), f->MSFlexGrid2->TextMatrix(r, 76)}
                              .join(L("|"));
        EXPECT_EQ(grilla, c.grilla);
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(tc, "00000002"), c.filas);
        Saldos(c.saldos);

        // The same lines typed by hand store the same rows.
        Existencias();
        Nuevo(tc, "00000003");
        QStringList tecleadas;
        for (const QString &l : c.grilla)
            tecleadas << l.section(L("|"), 0, 0) + L("\r") + l.section(L("|"), 2, 2) + L("\r");
        Teclea(tecleadas);
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(tc, "00000003"), c.filas);
        Saldos(c.saldos);
    }
}

// A model's voucher and a draft the item lookup saved (both stored as
// models), loaded and saved as loaded; loaded again with a quantity typed
// over, saved with what was typed.
TEST_F(CargaComoTecleadaTest, AModelAndADraftSaveTheirLinesAsLoadedAndAsEdited)
{
    Ejecuta(L("INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, "
              "DepositoDestino, IdMotivoStock) VALUES (7, 'SEMANAL', 'SEMANAL', 'VS', '1', '', '1');"
              "INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES "
              "(7, 'TORN', 'UN', 2), (7, 'TORN', 'CJ', 1), (7, 'CABLE', 'KG', -4)"));
    const QStringList filas{L("TORN|UN|-2|-2|UN"), L("TORN|UN|-100|-100|UN"), L("CABLE|MT|-8|-8|MT")};
    const QStringList editadas{L("TORN|UN|-5|-5|UN"), L("TORN|UN|-100|-100|UN"), L("CABLE|MT|-8|-8|MT")};
    for (const char *modelo : {"SEMANAL", "CESTA"}) {
        SCOPED_TRACE(modelo);
        Existencias();
        Nuevo(L("VS"), "00000002");
        if (QString::fromLatin1(modelo) == L("CESTA")) {
            // The same lines collected in the item lookup and saved as a draft.
            f->CmdBorrador_Click();
            auto *cesta = qobject_cast<FrmConsArticulos *>(f->Borrador());
            ASSERT_NE(cesta, nullptr);
            for (const auto &[codigo, unidad, cantidad] : {std::tuple{"TORN", "UN", "2"}, std::tuple{"TORN", "CJ", "1"},
                                                            std::tuple{"CABLE", "KG", "4"}}) {
                cesta->TxtUnidad->setText(L(unidad));
                cesta->txtCantidad->setText(L(cantidad));
                cesta->Insertar(L(codigo), false);
            }
            cesta->Campo(L("NOMBRE"))->setText(L("CESTA"));
            cesta->ActualizarDatos();
            ASSERT_FALSE(cesta->HuboError);
            cesta->close();
        }
        f->CargarModelo(L(modelo));
        ASSERT_TRUE(ops->boxes.empty()) << Mensajes().toStdString();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(L("VS"), "00000002"), filas);
        Saldos({{L("TORN"), 898}, {L("CABLE"), 92}});

        Existencias();
        Nuevo(L("VS"), "00000003");
        f->CargarModelo(L(modelo));
        TecleaEnGrilla(1, 8, L("5\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(L("VS"), "00000003"), editadas);
        Saldos({{L("TORN"), 895}, {L("CABLE"), 92}});
    }
}

// Work orders drawn at random (seeded): lines in either unit of articles
// whose equivalence is stored either way round, figures to four decimals;
// each loaded and saved as loaded, every row and balance against the figure
// worked out here.
TEST_F(CargaComoTecleadaTest, RandomWorkOrdersLeaveTheirFiguresInTheArticlesUnit)
{
    struct Forma {
        const char *articulo, *unidad;
        double factor;  // one of `unidad` in the article's own unit
    };
    const Forma formas[] = {{"TORN", "UN", 1},   {"TORN", "CJ", 100}, {"CABLE", "MT", 1},
                            {"CABLE", "KG", 2},  {"TUERCA", "UN", 1}, {"TUERCA", "BL", 12}};
    Ejecuta(L("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('BL', 'BULTO');"
              "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
              "('TUERCA', 'BL', 'UN', 12)"));
    std::mt19937 azar(115);
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        SCOPED_TRACE(vuelta);
        Ejecuta(L("DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'OT'"));
        const int lineas = 1 + int(azar() % 4);
        QStringList esperadas;
        std::map<QString, double> saldos{{L("TORN"), 1000}, {L("TUERCA"), 50}, {L("CABLE"), 100}};
        for (int i = 1; i <= lineas; ++i) {
            const Forma &fo = formas[azar() % std::size(formas)];
            const double q = double(1 + azar() % 40000) / 10000;  // 0,0001 to 4
            const double enArticulo = std::round(q * fo.factor * 10000) / 10000;
            Ejecuta(L("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, IdUnidad, Cantidad) "
                      "VALUES ('OT', '000100000078X', %1, '%2', '%3', %4)")
                        .arg(i)
                        .arg(L(fo.articulo), L(fo.unidad))
                        .arg(q, 0, 'f', 4));
            const QString unidad = Stock::ObtieneUnidadArticulo(L(fo.articulo));
            esperadas << QStringList{L(fo.articulo), unidad, QString::number(-enArticulo, 'g', 15),
                                     QString::number(-enArticulo, 'g', 15), unidad}
                             .join(L("|"));
            saldos[L(fo.articulo)] -= enArticulo;
        }
        Existencias();
        Nuevo(L("VS"), "00000002");
        Texto("TC_Origen", L("OT"));
        Texto("SUCURSAL_O", L("0001"));
        Texto("NUMERO_O", L("00000078"));
        Texto("LETRA_O", L("X"));
        ops->answerMsg(ui::vbOK);
        f->CmdCargarOrigen_Click();
        ASSERT_EQ(Mensajes(), L("Proceso Completado!"));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(L("VS"), "00000002"), esperadas);
        Saldos(saldos);
    }
}

}  // namespace

namespace {

// Lines picked in the item lookup's basket (in the article's unit, in boxes,
// in kilos, with decimals), handed over with F2 and saved, and a saved draft called back into the
// basket by its name: the rows and the messages of the same lines typed by
// hand, and each balance a plain sum worked out here.
TEST_F(CargaComoTecleadaTest, BasketLinesLeaveAsTheSameLinesTyped)
{
    struct Caso {
        const char *nombre;
        std::vector<Pieza> piezas;
        // One of each line's unit in the article's own. (A unit the article
        // has no equivalence for is refused at the save, on every road: see
        // AUnitWithoutEquivalenceIsKeptAsWrittenAndRefusedByName.)
        std::vector<double> factores;
        bool guardaBorrador = false;
    };
    const Caso casos[] = {
        {"propia", {{"TORN", "UN", "2"}, {"TUERCA", "UN", "3"}}, {1, 1}},
        {"cajas", {{"TORN", "CJ", "2"}, {"TORN", "CJ", "0,25"}, {"TORN", "UN", "7,5"}}, {100, 100, 1}},
        {"kilos", {{"CABLE", "KG", "4"}, {"CABLE", "MT", "1,5"}}, {2, 1}},
        {"borrador", {{"TORN", "CJ", "2"}, {"CABLE", "KG", "1,25"}, {"TUERCA", "UN", "4"}}, {100, 2, 1}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Resultado r;
        CestaYTecleo(L("VS"), c.piezas, c.guardaBorrador, 0, r);
        ASSERT_FALSE(HasFatalFailure());
        MismosRenglones(r);
        EXPECT_TRUE(r.avisosCesta.isEmpty()) << r.avisosCesta.join(L(" | ")).toStdString();
        EXPECT_EQ(r.saldosCesta, r.saldosTecleo);

        // Each line leaves in its own unit, its base figure in the article's,
        // and every balance is the starting stock less the lines' figures.
        std::map<QString, double> saldos{{L("TORN"), 1000}, {L("TUERCA"), 50}, {L("CABLE"), 100}};
        QStringList esperadas;
        for (size_t i = 0; i < c.piezas.size(); ++i) {
            const Pieza &p = c.piezas[i];
            const double q = QString::fromLatin1(p.cantidad).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            const QString base = Stock::ObtieneUnidadArticulo(L(p.codigo));
            esperadas << QStringList{L(p.codigo), L(p.unidad), QString::number(-q, 'g', 15),
                                     QString::number(-q * c.factores[i], 'g', 15), base}
                             .join(L("|"));
            saldos[L(p.codigo)] -= q * c.factores[i];
        }
        EXPECT_EQ(r.filasCesta, esperadas);
        for (const auto &[articulo, saldo] : saldos)
            EXPECT_NEAR(r.saldosCesta[articulo], saldo, 1e-9) << articulo.toStdString();
    }
}


// Baskets drawn at random (seeded): exits and entries of one to four lines
// in either unit of each article, figures of up to four decimals, now and
// then saved as a draft and called back by its name; each against the same
// lines typed by hand, and every balance against a plain sum. Sandpaper,
// kept by lots, leaves only by exits here: each of its lines opens the lot
// dialog, accepted as it proposes, on either road.
TEST_F(CestaConLotesTest, RandomBasketsLeaveAsTheSameLinesTyped)
{
    struct Forma {
        const char *articulo, *unidad;
        double factor;
    };
    const Forma formas[] = {{"TORN", "UN", 1},   {"TORN", "CJ", 100}, {"CABLE", "MT", 1}, {"CABLE", "KG", 2},
                            {"TUERCA", "UN", 1}, {"LIJA", "UN", 1},   {"LIJA", "CJ", 10}};
    std::mt19937 azar(121);
    for (int vuelta = 0; vuelta < 16; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const bool salida = azar() % 2 == 0;
        const bool borrador = azar() % 3 == 0;
        const int n = 1 + int(azar() % 4);
        std::vector<std::string> textos;
        textos.reserve(size_t(n));
        std::vector<Pieza> piezas;
        std::map<QString, double> saldos{{L("TORN"), 1000}, {L("TUERCA"), 50}, {L("CABLE"), 100}, {L("LIJA"), 60}};
        int lotes = 0;
        for (int i = 0; i < n; ++i) {
            const Forma *fo = &formas[azar() % std::size(formas)];
            while (!salida && QString::fromLatin1(fo->articulo) == L("LIJA"))
                fo = &formas[azar() % std::size(formas)];
            lotes += QString::fromLatin1(fo->articulo) == L("LIJA") ? 1 : 0;
            const int decimales = int(azar() % 5);
            const double escala = std::pow(10.0, decimales);
            // At most 2 of the unit (1 box of sandpaper): four exits leave
            // every balance above zero.
            const double maximo = fo->factor == 10 ? 1 : 2;
            const double q = double(1 + azar() % unsigned(maximo * escala)) / escala;
            textos.push_back(QString::number(q, 'f', decimales).replace(QLatin1Char('.'), QLatin1Char(',')).toStdString());
            piezas.push_back({fo->articulo, fo->unidad, textos.back().c_str()});
            saldos[L(fo->articulo)] += (salida ? -1 : 1) * std::round(q * fo->factor * 10000) / 10000;
        }
        Resultado r;
        CestaYTecleo(salida ? L("VS") : L("AJP"), piezas, borrador, 0, r, lotes);
        ASSERT_FALSE(HasFatalFailure());
        MismosRenglones(r);
        EXPECT_GE(r.renglonesCesta.size(), qsizetype(n));
        EXPECT_EQ(ops->pending(), 0u);
        for (const auto &[articulo, saldo] : saldos) {
            EXPECT_NEAR(r.saldosCesta[articulo], saldo, 1e-9) << articulo.toStdString();
            EXPECT_NEAR(r.saldosTecleo[articulo], saldo, 1e-9) << articulo.toStdString();
        }
    }
}

}  // namespace

namespace {

TEST_F(LineaDejadaTest, ALineLeftInItsDialogStaysWholeAndIsRefusedByNameAsATypedOne)
{
    struct Forma {
        const char *nombre, *tc;
        Pieza pieza;
        const char *falta;  // the save's box for the line left
        double movido;      // what the line answered moves, in the article's unit
        double antes;       // the article's balance before
    };
    const Forma formas[] = {
        {"lote", "VS", {"LIJA", "UN", "5"}, "Falta Informar el Nº de Lote/Serie, Articulo:LIJA LIJA", -5, 60},
        {"serie", "VS", {"SERIE", "UN", "1"}, "Falta Informar el Nº de Serie, Articulo:SERIE SERIE TALADRO", -1, 2},
        {"talle de entrada", "AJP", {"REMERA", "UN", "2"},
         "Falta Informar los Talles, Colores, Sexos, Articulo:REMERA REMERA", 2, 8},
        {"serie de entrada", "AJP", {"SERIE", "UN", "1"}, "Falta Informar el Nº de Serie, Articulo:SERIE SERIE TALADRO",
         1, 2},
    };
    const std::pair<Camino, const char *> caminos[] = {
        {Camino::F2, "F2"}, {Camino::Borrador, "borrador"}, {Camino::AceptarYCerrar, "Aceptar y Cerrar"}};
    const std::pair<Respuesta, const char *> respuestas[] = {
        {Respuesta::Esc, "Esc"}, {Respuesta::Cancelar, "Cancelar"}, {Respuesta::Acepta, "aceptado"}};
    for (const Forma &fo : formas) {
        const QString tc = L(fo.tc), articulo = L(fo.pieza.codigo);
        for (const auto &[respuesta, nombreRespuesta] : respuestas) {
            for (const bool sola : {false, true}) {
                // Beside other lines, as the storeroom sends them, and alone.
                std::vector<Pieza> piezas{fo.pieza};
                if (!sola)
                    piezas = {{"TORN", "CJ", "1"}, fo.pieza, {"TUERCA", "UN", "2"}};
                Vuelta tecleo;
                Tecleadas(tc, piezas, {respuesta}, articulo, tecleo);
                ASSERT_FALSE(HasFatalFailure());
                for (const auto &[camino, nombreCamino] : caminos) {
                    SCOPED_TRACE(std::string(fo.nombre) + ", " + nombreRespuesta + ", " + nombreCamino +
                                 (sola ? ", alone" : ""));
                    if (sola && camino != Camino::F2)
                        continue;  // the road is the same for one line as for three
                    Vuelta cesta;
                    PorCesta(tc, piezas, camino, {respuesta}, articulo, cesta);
                    ASSERT_FALSE(HasFatalFailure());
                    Iguales(cesta, tecleo, piezas);
                    ASSERT_FALSE(HasFatalFailure());

                    const int fila = sola ? 0 : 1;
                    const QStringList celdas = cesta.lineas.value(fila).split(L("\t"));
                    if (respuesta == Respuesta::Acepta) {
                        EXPECT_EQ(cesta.numeros, QStringList{tc + L("|00000002")});
                        EXPECT_NEAR(cesta.saldo, fo.antes + fo.movido, 1e-9);
                        double movido = 0;
                        for (const QString &renglon : cesta.renglones)
                            if (renglon.section(L("|"), 3, 3) == articulo)
                                movido += renglon.section(L("|"), 9, 9).toDouble();
                        EXPECT_NEAR(movido, fo.movido, 1e-9);
                        continue;
                    }
                    // Left: the line stays with its article's checks (unit,
                    // description, what it asks for) and the basket's figure,
                    // refused by name; no row, no number, no balance moved.
                    ASSERT_EQ(celdas.size(), 11);
                    EXPECT_EQ(celdas[0], articulo);
                    EXPECT_FALSE(celdas[1].isEmpty());
                    EXPECT_EQ(celdas[2], L("UN"));
                    EXPECT_EQ(celdas[3], L(fo.pieza.cantidad));  // the basket's figure
                    EXPECT_TRUE(celdas[4] == L("-1") || celdas[5] == L("-1") || celdas[9] == L("-1"));
                    EXPECT_EQ(celdas[6], L(""));                                   // no lot, serial or size
                    EXPECT_EQ(QString(celdas[7]).remove(QLatin1Char('|')).remove(QLatin1Char('0')), L(""));
                    EXPECT_EQ(cesta.grabacion.value(1), L(fo.falta));
                    EXPECT_EQ(cesta.grabacion.size(), 2);
                    EXPECT_TRUE(cesta.renglones.isEmpty());
                    EXPECT_TRUE(cesta.numeros.isEmpty());
                    EXPECT_NEAR(cesta.saldo, fo.antes, 1e-9);
                }
            }
        }
    }
}

}  // namespace

namespace {

// The other roads that hand lines to the window (an origin's lines, a
// model's, a collector file's reads) with a line kept by lot whose dialog
// the operator leaves or answers: left, it stays with its article's checks
// and the save refuses it by name, storing nothing and taking no number;
// answered, it is stored with the others.
TEST_F(LineaDejadaTest, EveryLoaderKeepsALineLeftInItsDialogForTheSaveToRefuse)
{
    Ejecuta(L("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000079X');"
              "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, IdUnidad, Cantidad, CantidadUd) "
              "VALUES ('OT', '000100000079X', 1, 'TORN', 'UN', 2, 2), ('OT', '000100000079X', 2, 'LIJA', 'UN', 5, 5);"
              "INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, "
              "DepositoDestino, IdMotivoStock) VALUES (8, 'LIJAS', 'LIJAS', 'VS', '1', '', '1');"
              "INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES "
              "(8, 'TORN', 'UN', 2), (8, 'LIJA', 'UN', 5)"));
    QStringList informes;
    ModGlobal::setAbreArchivoHook([&informes](const QString &ruta, bool) { informes << ruta; });
    const auto suelta = qScopeGuard([] { ModGlobal::setAbreArchivoHook(nullptr); });
    const auto carga = [&](const char *camino) {
        const QString c = L(camino);
        if (c == L("origen")) {
            Texto("TC_Origen", L("OT"));
            Texto("SUCURSAL_O", L("0001"));
            Texto("NUMERO_O", L("00000079"));
            Texto("LETRA_O", L("X"));
            ops->answerMsg(ui::vbOK);  // "Proceso Completado!"
            f->CmdCargarOrigen_Click();
        } else if (c == L("modelo")) {
            f->CargarModelo(L("LIJAS"));
        } else {
            QString ruta = home() + L("/lecturas.txt");
            QFile archivo(ruta);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            archivo.write("TORN\tTornillo\t2\r\nLIJA\tLija\t5\r\n");
            archivo.close();
            f->pLlamadaInterna = true;  // no closing box
            f->ImportarDatos(ruta);
            f->pLlamadaInterna = false;
        }
    };
    const std::pair<Respuesta, const char *> respuestas[] = {
        {Respuesta::Esc, "Esc"}, {Respuesta::Cancelar, "Cancelar"}, {Respuesta::Acepta, "aceptado"}};
    for (const char *camino : {"origen", "modelo", "colector"}) {
        for (const auto &[respuesta, nombre] : respuestas) {
            SCOPED_TRACE(std::string(camino) + ", " + nombre);
            Existencias();
            Nuevo(L("VS"), "00000002");
            Responde(respuesta);
            carga(camino);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(ops->pending(), 0u) << Mensajes().toStdString();
            int fila = 1;
            while (fila < f->MSFlexGrid2->Rows() && f->MSFlexGrid2->TextMatrix(fila, 0) != L("LIJA"))
                ++fila;
            ASSERT_LT(fila, f->MSFlexGrid2->Rows()) << Lineas().join(L(" / ")).toStdString();
            const QStringList celdas = Lineas().value(fila - 1).split(L("\t"));
            Vuelta v;
            Termina(L("VS"), "00000002", L("LIJA"), v);
            if (respuesta == Respuesta::Acepta) {
                EXPECT_EQ(v.numeros, QStringList{L("VS|00000002")}) << v.grabacion.join(L(" | ")).toStdString();
                EXPECT_NEAR(v.saldo, 55, 1e-9);
                EXPECT_NEAR(Stock::ControlStock(L("1"), L("TORN"), L("UN")), 998, 1e-9);
                continue;
            }
            EXPECT_EQ(celdas.value(2), L("UN"));
            EXPECT_EQ(celdas.value(3), L("5"));   // the document's figure
            EXPECT_EQ(celdas.value(5), L("-1"));  // it asks for lots
            EXPECT_EQ(celdas.value(6), L(""));
            EXPECT_EQ(v.grabacion.value(1), L("Falta Informar el Nº de Lote/Serie, Articulo:LIJA LIJA"));
            EXPECT_TRUE(v.renglones.isEmpty());
            EXPECT_TRUE(v.numeros.isEmpty());
            EXPECT_NEAR(v.saldo, 60, 1e-9);
            EXPECT_NEAR(Stock::ControlStock(L("1"), L("TORN"), L("UN")), 1000, 1e-9);
        }
    }
}

}  // namespace

namespace {

// Baskets drawn from a seed (LINEADEJADA_SEMILLA repeats one): exits and
// entries of one to five lines, lots in units and in boxes, a serial, sizes,
// lines without any, lines of 0, each dialog left with Esc or Cancelar or answered, on
// any road of the basket; each against the same lines typed by hand and
// answered alike: the grid, every box, every stored row and every balance.
TEST_F(LineaDejadaTest, RandomBasketsWithDialogsLeftOrAnsweredEndAsTheSameLinesTyped)
{
    unsigned semilla = 126;
    if (const char *dada = std::getenv("LINEADEJADA_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (LINEADEJADA_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    struct Forma {
        const char *articulo, *unidad;
        int hasta;      // the largest quantity drawn
        bool dialogo;   // the line opens its lot, serial or size dialog
        bool salida, entrada;
    };
    const Forma formas[] = {
        {"TORN", "UN", 9, false, true, true},   {"TORN", "CJ", 2, false, true, true},
        {"TUERCA", "UN", 9, false, true, true}, {"CABLE", "KG", 3, false, true, true},
        {"LIJA", "UN", 6, true, true, false},   {"LIJA", "CJ", 1, true, true, false},
        {"SERIE", "UN", 1, true, true, true},   {"REMERA", "UN", 3, true, false, true},
    };
    const char *articulos[] = {"TORN", "TUERCA", "CABLE", "LIJA", "SERIE", "REMERA"};
    const auto saldos = [&] {
        QStringList l;
        for (const char *a : articulos)
            l << QString::number(Stock::ControlStock(L("1"), L(a), Stock::ObtieneUnidadArticulo(L(a))), 'g', 15);
        return l;
    };
    for (int vuelta = 0; vuelta < 10; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const bool salida = azar() % 2 == 0;
        const Camino camino = Camino(azar() % 3);
        const int n = 1 + int(azar() % 5);
        std::vector<std::string> textos;
        textos.reserve(size_t(n));
        std::vector<Pieza> piezas;
        std::vector<Respuesta> respuestas;
        bool serie = false;  // one serial line a voucher: its dialog picks the first serial
        for (int i = 0; i < n; ++i) {
            const Forma *fo = &formas[azar() % std::size(formas)];
            while (!(salida ? fo->salida : fo->entrada) || (serie && L(fo->articulo) == L("SERIE")))
                fo = &formas[azar() % std::size(formas)];
            serie = serie || L(fo->articulo) == L("SERIE");
            // Now and then a line of 0, where it opens no dialog.
            const bool cero = !fo->dialogo && azar() % 6 == 0;
            textos.push_back(cero ? std::string("0") : std::to_string(1 + azar() % unsigned(fo->hasta)));
            piezas.push_back({fo->articulo, fo->unidad, textos.back().c_str()});
            if (fo->dialogo)
                respuestas.push_back(Respuesta(azar() % 3));
        }
        const QString tc = salida ? L("VS") : L("AJP");
        std::string caso = (salida ? "VS," : "AJP,") + std::to_string(int(camino));
        for (const Pieza &p : piezas)
            caso += std::string(" ") + p.codigo + " " + p.unidad + " " + p.cantidad;
        for (Respuesta r : respuestas)
            caso += " / " + std::to_string(int(r));
        SCOPED_TRACE(caso);
        Vuelta cesta, tecleo;
        Tecleadas(tc, piezas, respuestas, L("LIJA"), tecleo);
        ASSERT_FALSE(HasFatalFailure());
        const QStringList saldosTecleo = saldos();
        PorCesta(tc, piezas, camino, respuestas, L("LIJA"), cesta);
        ASSERT_FALSE(HasFatalFailure());
        Iguales(cesta, tecleo, piezas);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(saldos(), saldosTecleo);
        // Stored or refused whole: a voucher never leaves a line out.
        EXPECT_TRUE(cesta.renglones.isEmpty() || cesta.numeros == QStringList{tc + L("|00000002")});
        if (!cesta.renglones.isEmpty()) {
            QStringList guardados;
            for (const QString &r : cesta.renglones)
                if (!guardados.contains(r.section(L("|"), 3, 3)))
                    guardados << r.section(L("|"), 3, 3);
            for (const Pieza &p : piezas)
                if (std::string(p.cantidad) != "0")
                    EXPECT_TRUE(guardados.contains(L(p.codigo))) << p.codigo;
        }
    }
}

}  // namespace
