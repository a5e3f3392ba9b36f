import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Accounts
import Vynora.AccountScreens
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// A space's rules in place of its content until the user accepted them; those who may edit them
// open the editor from here. The host replaces the panel once `accepted` was signalled.
Pane {
    id: panel

    objectName: "serverRulesPanel"

    required property string spaceId

    signal accepted

    readonly property ServerRulesPanelState rules: SignInScreens.rulesPanel(panel, panel.spaceId)

    padding: 0

    Component.onCompleted: panel.rules.accepted.connect(panel.accepted)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 2 * Theme.spacingMedium
            color: Theme.background

            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingLarge
                anchors.rightMargin: Theme.spacingLarge
                spacing: Theme.spacingMedium

                MaterialIcon {
                    codePoint: 0xE90E
                    font.pixelSize: Theme.iconSmall
                    color: Theme.primary
                }
                Label {
                    objectName: "rulesTitle"
                    Layout.fillWidth: true
                    text: I18n.pick({
                            "de": "Serverregeln",
                            "en": "Server Rules",
                            "nl": "Serverregels",
                            "fr": "Règles du serveur",
                            "es": "Reglas del servidor",
                            "it": "Regole del server",
                            "pt": "Regras do servidor"
                        })
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textLarge
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                ToolButton {
                    objectName: "rulesEditIcon"
                    visible: panel.rules.canEdit
                    ToolTip.visible: hovered
                    ToolTip.text: I18n.pick({
                            "de": "Regeln bearbeiten",
                            "en": "Edit Rules",
                            "nl": "Regels bewerken",
                            "fr": "Modifier les règles",
                            "es": "Editar reglas",
                            "it": "Modifica regole",
                            "pt": "Editar regras"
                        })
                    onClicked: panel.rules.editRules()
                    contentItem: MaterialIcon {
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        codePoint: 0xE3C9
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textSecondary
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.textFaint
        }

        ColumnLayout {
            objectName: "noRules"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !panel.rules.hasRules
            spacing: Theme.spacingMedium

            Item {
                Layout.fillHeight: true
            }
            Label {
                Layout.fillWidth: true
                Layout.margins: Theme.spacingXXLarge
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: I18n.pick({
                        "de": "Noch keine Regeln hinterlegt.",
                        "en": "No rules have been set yet.",
                        "nl": "Nog geen regels ingesteld.",
                        "fr": "Aucune règle définie pour l’instant.",
                        "es": "Todavía no hay reglas.",
                        "it": "Nessuna regola impostata finora.",
                        "pt": "Ainda não há regras definidas."
                    })
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            Button {
                objectName: "rulesEditButton"
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                visible: panel.rules.canEdit
                flat: true
                text: I18n.pick({
                        "de": "Regeln bearbeiten",
                        "en": "Edit Rules",
                        "nl": "Regels bewerken",
                        "fr": "Modifier les règles",
                        "es": "Editar reglas",
                        "it": "Modifica regole",
                        "pt": "Editar regras"
                    })
                onClicked: panel.rules.editRules()
            }
            Item {
                Layout.fillHeight: true
            }
        }

        ScrollView {
            id: rulesScroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: panel.rules.hasRules
            contentWidth: availableWidth

            TextEdit {
                objectName: "rulesText"
                width: rulesScroller.availableWidth
                padding: Theme.spacingLarge
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                // Written by the space's admins: plain text only.
                textFormat: TextEdit.PlainText
                text: panel.rules.rulesText
                color: Theme.textPrimary
                font.pixelSize: Theme.textLarge
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            visible: panel.rules.hasRules
            color: Theme.textFaint
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            Layout.topMargin: Theme.spacingMedium
            Layout.bottomMargin: Theme.spacingXXLarge
            visible: panel.rules.hasRules
            spacing: Theme.spacingMedium

            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: I18n.pick({
                        "de": "Mit dem Fortfahren stimmst du den Serverregeln zu.",
                        "en": "By continuing you agree to the server rules.",
                        "nl": "Door verder te gaan ga je akkoord met de serverregels.",
                        "fr": "En continuant, tu acceptes les règles du serveur.",
                        "es": "Al continuar, aceptas las reglas del servidor.",
                        "it": "Continuando accetti le regole del server.",
                        "pt": "Ao continuar, aceita as regras do servidor."
                    })
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Button {
                objectName: "rulesAcceptButton"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.buttonHeight
                highlighted: true
                enabled: panel.rules.canAccept
                text: panel.rules.busy ? "" : I18n.pick({
                        "de": "Akzeptieren",
                        "en": "Accept",
                        "nl": "Accepteren",
                        "fr": "Accepter",
                        "es": "Aceptar",
                        "it": "Accetta",
                        "pt": "Aceitar"
                    })
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
                onClicked: panel.rules.accept()
                BusyIndicator {
                    anchors.centerIn: parent
                    height: Theme.iconSmall
                    width: Theme.iconSmall
                    running: panel.rules.busy
                    visible: running
                }
            }
        }
    }
}
