// Where the calibration of each serial port is remembered between experiments: behind a small
// interface, so that what reads and writes it does not depend on the user's configuration folder.
#pragma once

#include "recording/calibracion.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

class AlmacenCalibracion {
public:
    virtual ~AlmacenCalibracion() = default;
    // The calibration of port iPuerto (1 = COM1, 2 = COM2); nothing when there is none or what is
    // kept is not a calibration that can be applied.
    virtual std::optional<Calibracion> fntLee(int16_t iPuerto) const = 0;
    // Remembers (or, with nothing, forgets) the calibration of a port. False when it could not.
    virtual bool fntGuarda(int16_t iPuerto, const std::optional<Calibracion>& calibracion) = 0;
};

// The program's: "Orvanto/calibracion.ini" in the user's configuration folder, a group per port
// ("COM1", "COM2"), looked up at each call so that it follows the environment it is asked in.
class AlmacenCalibracionAjustes final : public AlmacenCalibracion {
public:
    std::optional<Calibracion> fntLee(int16_t iPuerto) const override;
    bool fntGuarda(int16_t iPuerto, const std::optional<Calibracion>& calibracion) override;
};

// Kept in memory only, for as long as the object lives.
class AlmacenCalibracionMemoria final : public AlmacenCalibracion {
public:
    std::optional<Calibracion> fntLee(int16_t iPuerto) const override;
    bool fntGuarda(int16_t iPuerto, const std::optional<Calibracion>& calibracion) override;

private:
    std::map<int16_t, Calibracion> calibraciones_;
};

// The store fntLeeCalibracionPuerto and fntGuardaCalibracionPuerto go through: the settings file,
// unless another one was put in its place (nullptr puts the settings file back; the caller keeps
// ownership of what it puts).
AlmacenCalibracion& fntAlmacenCalibracion();
void subFijaAlmacenCalibracion(AlmacenCalibracion* almacen);
