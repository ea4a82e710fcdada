#include "app/VelmorApplication.h"

int main(int argc, char* argv[])
{
    return app::runVelmorWrapper(argc, argv);
}
