// vjetromjer: a lit cup anemometer whose rotor turns 2 degrees every 25 ms;
// 'q' quits.
#include "vjetromjer/scena.hpp"

int main()
{
    prozor = prozor_inicijaliziraj(600, 600, "Vjetromjer");
    prozor_registriraj_callback_prikaz(prikaz, prozor);
    prozor_registriraj_callback_tipkovnica(tipkovnica, prozor);
    prozor_registriraj_callback_timer(timer, 0, 25000000, prozor);
    prozor_registriraj_callback_zatvaranje(zavrsi_program, prozor);
    kut = 0;
    izgradi_tijela();
    prozor_pokreni_petlju(prozor);
    prozor_oslobodi(prozor);
    return 0;
}
