#pragma once
// The installed implementation of each outside seam. The program installs the real ones at start;
// tests install recording ones. Accessors never return null: missing services fall back to the real
// implementation (or, for the clock, the system clock).
class Clock;
class Folders;
class MessageService;
class BrowserService;
class BeepService;
class SecretStore;
class HostTable;

namespace platform {
Clock& clock();
Folders& folders();
MessageService& messages();
BrowserService& browser();
BeepService& beeper();
SecretStore& secrets();
HostTable& hosts();

// Installing does not take ownership; pass nullptr to go back to the real implementation.
void setClock(Clock* clock);
void setFolders(Folders* folders);
void setMessages(MessageService* service);
void setBrowser(BrowserService* service);
void setBeeper(BeepService* service);
void setSecrets(SecretStore* store);
void setHosts(HostTable* table);
} // namespace platform
