/*
 * Opens access and nothing else: the using-declarations republish members of FrmMvStock as public,
 * so a test reads and sets the window's own state, not a copy. As nothing is added or overridden,
 * what runs under test is the behaviour of FrmMvStock itself.
 */
#pragma once
// The stock movement window with its state open to the tests, and the base
// of its tests.
#include "stockform/FrmMvStock.h"
#include "support/TestGlobals.h"

// A using-declaration can republish only what a derived class may reach, so each member named here
// has to stay protected or public in FrmMvStock; making one private or renaming it stops the tests
// compiling. The first declaration inherits the constructors.
class FrmMvStockPrueba : public FrmMvStock {
public:
    using FrmMvStock::FrmMvStock;
    using FrmMvStock::lEsAlta;
    using FrmMvStock::lEsBaja;
    using FrmMvStock::lEsModificacion;
    using FrmMvStock::rsMovimiento;
    using FrmMvStock::NombreTabla;
    using FrmMvStock::lHayError;
    using FrmMvStock::lGrabando;
    using FrmMvStock::ctlActivo;
    using FrmMvStock::IndiceCampoActivo;
    using FrmMvStock::IndiceTipoAnterior;
    using FrmMvStock::lConsultaPorCodigo;
    using FrmMvStock::lAgregandoMarca;
    using FrmMvStock::oCmnCptes;
    using FrmMvStock::DepositoAnterior;
    using FrmMvStock::oDialogoArchivo;
    using FrmMvStock::DespachoGeneral;
    using FrmMvStock::OrigenDespacho;
    using FrmMvStock::AduanaDespacho;
    using FrmMvStock::EmpresaRemota;
    using FrmMvStock::lNumeroManual;
    using FrmMvStock::MostrarStockEnConsultas;
    using FrmMvStock::NivelStock1;
    using FrmMvStock::NivelStock2;
    using FrmMvStock::NivelStock3;
    using FrmMvStock::NivelStock4;
    using FrmMvStock::lNumeroDuplicado;
    using FrmMvStock::NumeroAsignado;
    using FrmMvStock::lTipoArtEnDescripcion;
    using FrmMvStock::NombreModelo;
    using FrmMvStock::TcOrigenSolicitud;
    using FrmMvStock::CpteOrigenSolicitud;
    using FrmMvStock::lModoSolicitud;
    using FrmMvStock::lControlSalida;
    using FrmMvStock::rsMarca;
    using FrmMvStock::CarpetaImagenes;
    using FrmMvStock::lImportando;
    using FrmMvStock::SolicitudEnConfirmacion;
    using FrmMvStock::LeePendientesAlAbrir;
    using FrmMvStock::PartirLinea;
};
