// The window the kit's tests put their pages on: shown, 1000 × 600, numbers in the C locale; the
// kit lets go of every page after each test.
#pragma once

#include "charting_kit/charting_kit.h"
#include "support/paginas_kit.h"

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class VentanaKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ventana = std::make_unique<QWidget>();
        ventana->resize(1000, 600);
        ventana->show();
    }
    void TearDown() override {
        WGCleanup(&paginas_kit::lEstadoGraficos, 0);
        ventana.reset();
        QLocale::setDefault(QLocale::c());
    }
    std::unique_ptr<QWidget> ventana;
};
