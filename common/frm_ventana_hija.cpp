/*
 * Defines the child-window base; the constructor only hands the parent to QWidget.
 */
#include "common/frm_ventana_hija.h"

frmVentanaHija::frmVentanaHija(QWidget* parent) : QWidget(parent) {}

frmVentanaHija::~frmVentanaHija() = default;
