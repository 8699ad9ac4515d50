// vjetromjer: a lit cup anemometer whose rotor turns 2 degrees every 25 ms;
// 'q' quits.
#include "vjetromjer/scena.hpp"

int main()
{
    prozor = prozor_inicijaliziraj(600, 600, "Vjetromjer");
    registriraj_callbackove(prozor);
    kut = 0;
    izgradi_tijela();
    prozor_pokreni_petlju(prozor);
    prozor_oslobodi(prozor);
    return 0;
}
