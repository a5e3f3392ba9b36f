import QtQuick
import QtQuick.Layouts
import Vynora.Shared
import Vynora.SpaceSettingsParts

// The messaging rules of a space's details page, for editors: "Linkvorschau" and "Mitglieder
// dürfen einander anschreiben", after the security switches.
ColumnLayout {
    id: part

    required property string spaceId
    // The page's condition.
    property bool editor: false

    readonly property SpaceMessagingController controller: messaging
    readonly property var texts: messaging.texts

    function refresh() {
        messaging.refresh();
    }

    objectName: "spaceMessagingSwitches"
    visible: part.editor
    spacing: Theme.spacingMedium

    SpaceMessagingController {
        id: messaging
        spaceId: part.spaceId
        editor: part.editor
    }

    SettingSwitchRow {
        objectName: "linkPreviewRow"
        switchName: "linkPreviewSwitch"
        // link
        codePoint: 0xE157
        title: part.texts.linkPreviews
        line: part.texts.linkPreviewsLine
        checked: messaging.linkPreviews
        onToggledTo: on => {
            messaging.setLinkPreviews(on);
            checked = Qt.binding(() => messaging.linkPreviews);
        }
    }
    SettingSwitchRow {
        objectName: "memberContactRow"
        switchName: "memberContactSwitch"
        // forum
        codePoint: 0xE0BF
        title: part.texts.memberContact
        line: part.texts.memberContactLine
        checked: messaging.memberContact
        onToggledTo: on => {
            messaging.setMemberContactRule(on);
            checked = Qt.binding(() => messaging.memberContact);
        }
    }
}
