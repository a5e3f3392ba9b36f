import QtQuick
import Vynora.Shared
import Vynora.SpaceSettingsParts

// The own switch "Mitglieder dürfen mich anschreiben" of a space's details page, for everyone,
// right after the own name in the space. Disabled while the space lets nobody write to each other.
SettingSwitchRow {
    id: part

    required property string spaceId

    readonly property SpaceContactController controller: contact

    function refresh() {
        contact.refresh();
    }

    objectName: "spaceContactSwitch"
    switchName: "ownContactSwitch"
    // chat
    codePoint: 0xE0B7
    iconColour: contact.allowed ? Theme.primary : Theme.textSecondary
    title: contact.title
    line: contact.line
    active: contact.allowed && !contact.busy
    checked: contact.on
    onToggledTo: on => {
        contact.setOwnContact(on);
        checked = Qt.binding(() => contact.on);
    }

    SpaceContactController {
        id: contact
        spaceId: part.spaceId
    }
}
