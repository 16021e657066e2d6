// The QR code of an answer sheet as a square of modules, for the PDF
// writer to draw at whatever size the sheet gives it.
#pragma once

#include <string>
#include <vector>

struct QrModules {
    int size = 0;                 // modules per side, quiet zone not included
    std::vector<bool> dark;       // row by row
    bool at(int x, int y) const { return dark[static_cast<size_t>(y * size + x)]; }
};

// Error correction at level M: a pencil stroke over the code still reads.
// Empty (size 0) when the text does not fit a QR code.
QrModules makeQrCode(const std::string& text);
