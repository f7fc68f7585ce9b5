#include "planning/organisation.h"

OrganisationRecord Organisation;

void hxResetOrganisation() {
    Organisation = OrganisationRecord{};
}
