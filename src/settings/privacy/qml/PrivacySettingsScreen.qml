pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.SettingsPrivacy

// "/settings/privacy": a list of switch rows with an explanation under each title; the word
// suggestions and the deletion of the learned words follow the in-app keyboard, indented.
Page {
    id: screen

    readonly property PrivacySettingsController controller: privacy

    objectName: "privacySettingsScreen"
    title: privacy.title
    background: Rectangle {
        color: Theme.background
    }

    PrivacySettingsController {
        id: privacy
    }

    // After the first frame: the switches read again for the account.
    Component.onCompleted: privacy.start()

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    // The row's icon by its key.
    function iconOf(key: string): int {
        switch (key) {
        case "showOnlineStatus":
            return 0xE8F4; // visibility
        case "contactVerifiedOnly":
            return 0xE8E8; // verified_user
        case "spaceInvitesOnlyFromContacts":
            return 0xE7F0; // group_add
        case "sendReadReceipts":
            return 0xE877; // done_all
        case "keyboardIncognito":
            return 0xE897; // lock
        case "blockScreenshots":
            return 0xE14B; // block
        case "linkPreviews":
            return 0xE157; // link
        case "useInAppKeyboard":
            return 0xE312; // keyboard
        case "keyboardSuggestions":
            return 0xE8CE; // spellcheck
        default:
            return 0xE872; // delete
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: 0

            Repeater {
                model: privacy.rows

                delegate: ColumnLayout {
                    id: row

                    required property var modelData

                    readonly property string key: row.modelData.key
                    readonly property bool isSwitch: row.modelData.kind === "switch"

                    objectName: "privacyRow_" + row.key
                    Layout.fillWidth: true
                    Layout.leftMargin: row.modelData.indented ? Theme.spacingXXLarge : 0
                    spacing: 0

                    ItemDelegate {
                        id: rowButton
                        objectName: "privacyAction_" + row.key
                        Layout.fillWidth: true
                        // A tap on a switch row flips its switch.
                        onClicked: {
                            if (row.isSwitch)
                                privacy.toggle(row.key, !row.modelData.on);
                            else
                                privacy.deleteLearnedWords();
                        }

                        contentItem: RowLayout {
                            spacing: Theme.spacingMedium

                            MaterialIcon {
                                Layout.alignment: Qt.AlignTop // qmllint disable type
                                codePoint: screen.iconOf(row.key)
                                color: Theme.textSecondary
                                font.pixelSize: Theme.iconSmall
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.spacingTiny

                                Label {
                                    objectName: "privacyTitle_" + row.key
                                    Layout.fillWidth: true
                                    text: row.modelData.title
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: Theme.textPrimary
                                    font.pixelSize: Theme.textBody
                                }
                                Label {
                                    objectName: "privacyLine_" + row.key
                                    Layout.fillWidth: true
                                    text: row.modelData.line
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: Theme.textSecondary
                                    font.pixelSize: Theme.textSmall
                                }
                            }
                            Switch {
                                objectName: "privacySwitch_" + row.key
                                visible: row.isSwitch
                                checked: row.modelData.on
                                onToggled: {
                                    privacy.toggle(row.key, checked);
                                    // The stored value decides what shows once the write ended.
                                    checked = Qt.binding(() => row.modelData.on);
                                }
                            }
                            MaterialIcon {
                                visible: !row.isSwitch
                                // delete_sweep
                                codePoint: 0xE16C
                                color: Theme.error
                                font.pixelSize: Theme.iconSmall
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        visible: row.modelData.divider
                        implicitHeight: 1
                        color: Theme.divider
                    }
                }
            }
        }
    }
}
