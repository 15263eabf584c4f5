#include "main/program.h"

int main(int argc, char** argv)
{
    return tarvo::app::run_program(argc, argv);
}
