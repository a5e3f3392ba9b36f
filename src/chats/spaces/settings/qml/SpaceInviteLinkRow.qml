pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.SpaceSettings

// "Einladungslink teilen" and "Link kopieren": the space's link computed anew on each press.
RowLayout {
    id: row

    required property SpaceSettingsState state

    spacing: Theme.spacingMedium

    Button {
        objectName: "spaceShareLink"
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.buttonHeight
        text: row.state.texts.shareLink
        onClicked: row.state.shareInviteLink()
    }
    Button {
        objectName: "spaceCopyLink"
        Layout.preferredHeight: Theme.buttonHeight
        flat: true
        text: row.state.texts.copyLink
        onClicked: row.state.copyInviteLink()
    }
}
