#pragma once

// Makes the program's compiled-in resources (style sheets, images, forms) available. The
// resources live in a static library, so the program and each test call this once at start.
void initAppResources();
