import QtQuick
import QtQuick.Controls
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// Where a board belongs: the space's channels under their sections, the place it hangs on now
// marked and disabled. Choosing an enabled row answers with its id; "Abbrechen" answers nothing.
// Shown while `shown`; the caller closes it by answering.
Dialog {
    id: dialog

    property bool shown: false
    property string heading
    property string subtitle
    property bool empty: false
    property var rows: []

    signal chosen(string placeId)
    signal cancelled

    objectName: "boardPlaceDialog"
    visible: dialog.shown
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    height: parent ? Math.min(implicitHeight, parent.height - 2 * Theme.spacingLarge) : implicitHeight
    title: dialog.heading
    standardButtons: Dialog.NoButton

    Item {
        anchors.fill: parent
        implicitWidth: Theme.dialogWidth
        implicitHeight: dialog.empty ? emptyText.implicitHeight : Math.min(places.implicitHeight, Theme.dialogWidth)

        Label {
            id: emptyText
            objectName: "boardPlaceEmpty"
            anchors.left: parent.left
            anchors.right: parent.right
            visible: dialog.empty
            wrapMode: Text.Wrap
            text: I18n.t("In diesem Space gibt es weder Kanäle noch Bereiche, an die sich etwas hängen liesse.")
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }

        Flickable {
            objectName: "boardPlaceList"
            anchors.fill: parent
            visible: !dialog.empty
            clip: true
            contentWidth: width
            contentHeight: places.implicitHeight

            Column {
                id: places
                width: parent.width

                Label {
                    width: places.width
                    bottomPadding: Theme.spacingSmall
                    wrapMode: Text.Wrap
                    text: dialog.subtitle
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
                Repeater {
                    model: dialog.empty ? [] : dialog.rows
                    // The rows reach the dialog by its id.
                    // qmllint disable unqualified
                    delegate: Loader {
                        id: slot

                        required property var modelData

                        width: places.width
                        sourceComponent: slot.modelData.kind === "header" ? headerRow : placeRow

                        Component {
                            id: headerRow
                            Label {
                                topPadding: Theme.spacingMedium
                                leftPadding: Theme.spacingMedium
                                text: I18n.t(slot.modelData.name)
                                font.pixelSize: Theme.textCaption
                                font.weight: Font.DemiBold
                                font.letterSpacing: Theme.sectionLetterSpacing
                                color: Theme.textSecondary
                            }
                        }
                        Component {
                            id: placeRow
                            BoardPlaceTile {
                                row: slot.modelData
                                onPicked: placeId => dialog.chosen(placeId)
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "boardPlaceCancel"
            flat: true
            text: I18n.t("Abbrechen")
            onClicked: dialog.cancelled()
        }
    }
}
