import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Keys
import Vynora.Shared

// A new recovery key, shown exactly once; hidden for good once the app was in the background.
// Only "OK" closes it.
Dialog {
    id: dialog

    required property RecoveryKeyPresenter presenter
    required property var texts
    signal copyRequested

    objectName: "recoveryKeyDialog"
    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: presenter.hidden ? texts.hiddenTitle : texts.keyTitle

    readonly property bool showing: presenter.open
    onShowingChanged: {
        if (showing)
            open();
        else
            close();
    }

    contentItem: ColumnLayout { // qmllint disable
        spacing: Theme.spacingMedium

        Label {
            objectName: "recoveryKeyWarning"
            Layout.fillWidth: true
            text: dialog.presenter.hidden ? dialog.texts.hiddenText : dialog.texts.keyWarning
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.warning
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: keyColumn.implicitHeight + 2 * Theme.spacingMedium
            color: Qt.alpha(Theme.background, 0)
            border.color: Theme.divider
            radius: Theme.radiusSmall

            RowLayout {
                id: keyColumn
                anchors.fill: parent
                anchors.margins: Theme.spacingMedium
                spacing: Theme.spacingSmall

                MaterialIcon {
                    visible: dialog.presenter.hidden
                    codePoint: 0xE897
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
                TextEdit {
                    objectName: "recoveryKeyText"
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    textFormat: TextEdit.PlainText
                    font.family: "monospace"
                    color: Theme.textPrimary
                    text: dialog.presenter.hidden ? dialog.texts.hiddenPlaceholder : dialog.presenter.key
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "recoveryKeyCopy"
            visible: !dialog.presenter.hidden
            text: dialog.texts.copy
            flat: true
            onClicked: dialog.copyRequested()
        }
        Button {
            objectName: "recoveryKeyOk"
            text: dialog.texts.ok
            highlighted: true
            onClicked: dialog.presenter.close()
        }
    }
}
